// Stand-in for downloading the US licence database again, until that download is built:
// nothing is downloaded. Replace with the download of the licence files.
#pragma once

void FCC_downloadAgain();
