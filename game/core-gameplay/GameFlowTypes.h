#pragma once

// Registers the game flow and the game's screens for data files.
void RegisterGameFlowTypes();
