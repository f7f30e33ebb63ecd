/*
 * Scans a line once from left to right, with `i` as the only position. Each round skips a space,
 * stops at a comment or reads one whole word, quoted or plain, and appends it.
 */
#include "ScriptTokenizer.h"

namespace {

// The carriage return counts as a space so that lines ending in CR LF do not carry it into their
// last word.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

bool ScriptTokenizer::split(std::string_view line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        // A line holding only a comment succeeds with no words.
        if (line[i] == '#') {
            return true;
        }
        std::string word;
        // Quotes are the way to write an empty word: "" closes at once and is still appended.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A backslash at the very end has nothing to escape; leaving `closed` false
                // reports it as an unterminated quote.
                if (i == line.size()) {
                    break;
                }
                char escaped = line[i++];
                switch (escaped) {
                    case 'n':
                        word += '\n';
                        break;
                    case '"':
                        word += '"';
                        break;
                    case '\\':
                        word += '\\';
                        break;
                    default:
                        *error = std::string("unknown escape \\") + escaped + " in a quoted word";
                        return false;
                }
            }
            if (!closed) {
                *error = "unterminated quote";
                return false;
            }
            // "a"b would read as one word or two depending on taste: refuse it instead.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                *error = "a closing quote must be followed by a space";
                return false;
            }
        } else {
            // A # ends a plain word even without a space before it, so a#b gives just "a".
            // Backslashes are ordinary characters here.
            while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    *error = "a quote inside a word; quote the whole word";
                    return false;
                }
                word += line[i++];
            }
        }
        words->push_back(std::move(word));
    }
    return true;
}
