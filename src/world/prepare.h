// What every run does with a world once it is loaded, before it is drawn, lit,
// checked or written.
#pragma once

// The default world "world" with the one sector "new sector".
void makedefaultworld();

// The plane and texture space of every visible poly of the current world's
// sectors, from the poly's corners and texsize.
void preparepolys();

// As start-up does after loading: the default world when none was read, the
// portal and placement links, then preparepolys.
void prepareworld();
