// Walking the world being built: the viewer's loop, movement and collision in
// the whole window, from the textured view's camera, until Escape.
#pragma once

// Runs on a copy of the world, lit by its lights when the configuration asks
// for light ("dolight"; computed here, since a compiled light file belongs to
// the world as it was read). The editor gets back its world, windows, lights
// and cameras as they were, on every ending of the walk.
void walkworld();

// While a walk runs, puts the editor's world and lights back in place of the
// walk's, for a rescue written from outside the loops (a lost display): the
// walk cannot go on after it.
void editorworldback();
