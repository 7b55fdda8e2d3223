// The title a recording file of the open log gets (its TIT2 frame); files are found again,
// continued or played for another station, by this title.
#pragma once
#include <string>

std::string LIBMP3_getTitle(int fileNumber);
