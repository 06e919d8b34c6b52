#include "NaturalOrder.h"

#include <compare>

namespace pocketreel {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The run of digits at the front of text; text is left just after it.
std::string_view TakeDigits(std::string_view& text) {
    std::size_t length = 0;
    while (length < text.size() && IsDigit(text[length]))
        ++length;
    const std::string_view digits = text.substr(0, length);
    text.remove_prefix(length);
    return digits;
}

// Two runs of digits by their value, however long they are: no number is ever parsed, so a
// name with forty digits cannot overflow anything.
std::strong_ordering CompareByValue(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

// Digits are all next to one another among the bytes, so a run of them compared with any
// other character orders like its first digit does: the comparison stays consistent.
std::strong_ordering CompareNaturally(std::string_view a, std::string_view b) {
    while (!a.empty() && !b.empty()) {
        if (IsDigit(a.front()) && IsDigit(b.front())) {
            const std::string_view aDigits = TakeDigits(a);
            const std::string_view bDigits = TakeDigits(b);
            if (const auto order = CompareByValue(aDigits, bDigits); order != 0)
                return order;
            continue;
        }
        const auto order = static_cast<unsigned char>(FoldCase(a.front())) <=>
                           static_cast<unsigned char>(FoldCase(b.front()));
        if (order != 0)
            return order;
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    return a.size() <=> b.size();
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    const auto order = CompareNaturally(a, b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace pocketreel
