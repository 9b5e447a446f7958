#pragma once

// Starts a new round in the running game: an empty field with every counter and the points at
// 0, all power-ups hovering at their places, the player at the start without a charge and the
// camera as at the start. The random generator goes on from where it is, so no two rounds
// grow alike; the music, the display switches, pause and mute stay as they are.
void startNewRound();
