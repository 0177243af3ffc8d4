#pragma once
// Ravenfold's start-up routine.
void Project1();
