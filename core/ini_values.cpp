#include "core/ini_values.h"

namespace {

const QByteArray kEncoded = QByteArrayLiteral("@Variant(");

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One line of the file: [begin, end) with the first '=' outside quotes, or -1.
struct IniLine {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

// The next line from at (moved past it); false at the end of the text.
bool nextLine(const QByteArray& text, qsizetype& at, IniLine& line) {
    const qsizetype size = text.size();
    qsizetype begin = at;
    while (begin < size && (isBlank(text[begin]) || text[begin] == '\n' || text[begin] == '\r'))
        ++begin;
    line = IniLine{begin, begin, -1};
    bool inQuotes = false;
    qsizetype i = begin;
    while (i < size) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            if (!inQuotes)
                break;
        } else if (c == ';') {
            if (i == line.begin) { // a comment line
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < size && (isBlank(text[i]) || text[i] == '\n' || text[i] == '\r'))
                    ++i;
                line.begin = i; // the line starts after it
                continue;
            }
            if (!inQuotes)
                break;
        } else if (c == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i;
        } else if (c == '\\') {
            // The escaped byte, and a line end of two bytes as one.
            if (i + 1 < size) {
                const char escaped = text[++i];
                if (i + 1 < size && ((escaped == '\n' && text[i + 1] == '\r') ||
                                     (escaped == '\r' && text[i + 1] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        }
        ++i;
    }
    line.end = i;
    at = i;
    return line.end > line.begin;
}

char16_t escapedChar(char c) {
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case '"':
        return u'"';
    case '?':
        return u'?';
    case '\'':
        return u'\'';
    case '\\':
        return u'\\';
    default:
        return 0;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value [from, to) read element by element; the elements that begin encoded go to starts.
// Only the first characters of each element matter, so bytes are kept as Latin-1 (the prefix
// is ASCII, and a UTF-8 sequence can never spell it).
void scanValue(const QByteArray& text, qsizetype from, qsizetype to, QList<qsizetype>& starts) {
    qsizetype i = from;
    const auto skipBlanks = [&] {
        while (i < to && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    qsizetype elementStart = i;
    QByteArray head; // the element's first characters as the reader gives them
    bool inQuotes = false;
    const auto add = [&head](char16_t c) {
        if (head.size() < kEncoded.size())
            head += c < 0x80 ? char(c) : '\x80';
    };
    const auto endElement = [&] {
        if (head.startsWith(kEncoded))
            starts.append(elementStart);
        head.clear();
    };
    while (i < to) {
        const char c = text[i];
        if (c == '\\') {
            if (++i >= to)
                break;
            const char e = text[i++];
            if (const char16_t plain = escapedChar(e)) {
                add(plain);
            } else if (e == 'x') {
                if (i < to && hexDigit(text[i]) >= 0) {
                    char16_t value = 0;
                    while (i < to && hexDigit(text[i]) >= 0)
                        value = char16_t((value << 4) + hexDigit(text[i++]));
                    add(value);
                }
            } else if (e >= '0' && e <= '7') {
                char16_t value = char16_t(e - '0');
                while (i < to && text[i] >= '0' && text[i] <= '7')
                    value = char16_t((value << 3) + (text[i++] - '0'));
                add(value);
            } else if (e == '\n' || e == '\r') {
                if (i < to && (text[i] == '\n' || text[i] == '\r') && text[i] != e)
                    ++i;
            } // any other escaped byte stands for nothing
        } else if (c == '"') {
            ++i;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            endElement();
            ++i;
            skipBlanks();
            elementStart = i;
        } else {
            add(char16_t(uchar(c)));
            ++i;
        }
    }
    endElement();
}

} // namespace

QList<qsizetype> encodedValueStarts(const QByteArray& text) {
    QList<qsizetype> starts;
    qsizetype at = 0;
    IniLine line;
    while (nextLine(text, at, line)) {
        if (line.equals >= 0 && text[line.begin] != '[')
            scanValue(text, line.equals + 1, line.end, starts);
    }
    return starts;
}
