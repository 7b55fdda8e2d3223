// The project's own web addresses, all in one place. They are placeholders until the
// project has its own site.
#pragma once

// Help topics are appended to it.
inline constexpr const char* QX_URL_ONLINE_HELP = "https://quoxtera.example/docs/";
