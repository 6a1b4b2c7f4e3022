// The world file loader.
#pragma once

// Reads a world description file into the world model; every error ends the run.
void loadworld(const char *filename);

// Block and statement readers, each called after its keyword was read.
void readviewpoint();
void readglobals();
void readdefine();
void assignglobal();
void readworld();
void readsector();
void readobject();
void readvertex();
void readvariables();
void assignvariable();
void Loadpoly();
void readlight();
void readbox();
void readvwall();
void readputobject();
