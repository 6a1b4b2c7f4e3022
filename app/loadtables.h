// The start-up set-up: every subsystem's buffers and tables, and the state
// the start-up sequence begins from.
#pragma once

// In this order: script built-ins, the wall builder's grid unit, the depth
// buffer, the texture sheet, the three colour tables (allocated, then read),
// the sine and cosine tables, then the state start-up begins from: camera
// angles 0, no lights, empty world lists, no viewer motion, no scripts. Frees
// what an earlier call made first.
void loadtables();
// Frees every buffer loadtables made.
void freetables();
