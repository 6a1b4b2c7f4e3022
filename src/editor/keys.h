// The keys the editor reads, as the platform layer's scan codes.
#pragma once

namespace editorkeys {
constexpr int D = 4;
constexpr int P = 16;
constexpr int T = 20;
constexpr int W = 23;
constexpr int ESC = 59;
constexpr int INSERT = 76;
constexpr int DEL = 77;
constexpr int LSHIFT = 115;
}  // namespace editorkeys
