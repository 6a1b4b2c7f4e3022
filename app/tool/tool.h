// The companion tool's commands. Each runs headless and returns the exit status.
#pragma once

int toolcheck(int argc, char **argv);   // check FILE
int tooldump(int argc, char **argv);    // dump FILE
int toolwrite(int argc, char **argv);   // write IN OUT
int tooltables(int argc, char **argv);  // tables PALETTE.pcx
int toolrender(int argc, char **argv);  // render WORLD --camera ... --size ... -o OUT
int toolbench(int argc, char **argv);   // bench WORLD [--size WxH] [--frames N]
