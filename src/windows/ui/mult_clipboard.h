// Puts a copied table on the clipboard as plain text and as SYLK (the type spreadsheets
// read as one cell per value); an empty text is left out.
#pragma once
#include <string>

inline constexpr const char* kSylkMimeType = "application/x-openoffice-sylk;windows_formatname=\"Sylk\"";

void MULT_setClipboard(const std::string& text, const std::string& sylk);
