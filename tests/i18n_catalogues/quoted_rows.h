#pragma once

// Texts of the six catalogues that are fixed word for word: whole rows and parts of rows.
struct QuotedText {
    const char* language;
    const char16_t* key; // the English key, or the start of a long one (catalogue_row.h)
    const char16_t* text;
};

extern const QuotedText kWholeRows[];
extern const int kWholeRowCount;
extern const QuotedText kRowParts[];
extern const int kRowPartCount;
