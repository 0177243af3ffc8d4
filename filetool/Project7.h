#pragma once
// Corvello's start-up routine.
void Project7();
