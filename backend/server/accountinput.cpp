#include "accountinput.h"

#include <memory>
#include <set>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

namespace accountinput {

namespace {

// ICU reads a broken sequence as U+FFFD: the text is UTF-8 when it comes back unchanged.
bool validUtf8(const std::string& text) {
    std::string again;
    icu::UnicodeString::fromUTF8(text).toUTF8String(again);
    return again == text;
}

const icu::Normalizer2* nfkc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form = icu::Normalizer2::getNFKCInstance(status);
    return U_SUCCESS(status) ? form : nullptr;
}

// Controls, format characters (zero-width, bidi marks and overrides), line and paragraph
// separators and whatever else draws nothing (fillers, variation selectors), and a combining
// mark that the normal form left on its own (i with a second dot, é with a second acute: drawn
// over the letter, they read as the plain one).
bool uncommon(UChar32 c) {
    const auto kind = u_charType(c);
    return kind == U_CONTROL_CHAR || kind == U_FORMAT_CHAR || kind == U_UNASSIGNED ||
           kind == U_PRIVATE_USE_CHAR || kind == U_LINE_SEPARATOR ||
           kind == U_PARAGRAPH_SEPARATOR || kind == U_NON_SPACING_MARK ||
           kind == U_COMBINING_SPACING_MARK || kind == U_ENCLOSING_MARK ||
           u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// No uncommon character, and letters of one script. The text is in its normal form already.
bool plainText(const icu::UnicodeString& text) {
    std::set<UScriptCode> scripts;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (uncommon(c))
            return false;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
            scripts.insert(script);
    }
    return scripts.size() <= 1;
}

// local@domain.tld: one "@", no blanks, a domain of non-empty labels ending in one of two or
// more characters.
bool emailShape(const std::string& email) {
    const auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    if (email.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    const std::string domain = email.substr(at + 1);
    const auto lastDot = domain.rfind('.');
    if (lastDot == std::string::npos || domain.size() - lastDot - 1 < 2)
        return false;
    size_t start = 0;
    while (start <= domain.size()) {
        const auto dot = domain.find('.', start);
        const auto end = dot == std::string::npos ? domain.size() : dot;
        if (end == start)
            return false;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> email(const std::string& typed) {
    const icu::Normalizer2* form = nfkc();
    if (!validUtf8(typed) || !form)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = form->normalize(icu::UnicodeString::fromUTF8(typed), status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.trim();
    text.toLower(icu::Locale::getRoot());
    if (!plainText(text))
        return std::nullopt;
    std::string kept;
    text.toUTF8String(kept);
    if (kept.size() > kMaxEmailBytes || !emailShape(kept))
        return std::nullopt;
    return kept;
}

bool nameAllowed(const std::string& name) {
    const icu::Normalizer2* form = nfkc();
    if (!validUtf8(name) || !form)
        return false;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = form->normalize(text, status);
    return U_SUCCESS(status) && text.countChar32() <= int32_t(kMaxNameCharacters) &&
           plainText(normal);
}

std::optional<size_t> uncommonCharacter(const std::string& typed) {
    const icu::Normalizer2* form = nfkc();
    if (!form)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = form->normalize(icu::UnicodeString::fromUTF8(typed), status);
    size_t position = 1;
    for (int32_t i = 0; U_SUCCESS(status) && i < text.length(); i = text.moveIndex32(i, 1)) {
        if (uncommon(text.char32At(i)))
            return position;
        ++position;
    }
    return std::nullopt;
}

std::string skeleton(const std::string& email) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker(uspoof_open(&status),
                                                                          &uspoof_close);
    if (U_FAILURE(status))
        return email;
    const icu::UnicodeString parts = nfd->normalize(icu::UnicodeString::fromUTF8(email), status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < parts.length(); i = parts.moveIndex32(i, 1)) {
        const UChar32 c = parts.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
    }
    icu::UnicodeString mapped;
    uspoof_getSkeletonUnicodeString(checker.get(), 0, bare, mapped, &status);
    if (U_FAILURE(status))
        return email;
    mapped.toLower(icu::Locale::getRoot());
    std::string kept;
    mapped.toUTF8String(kept);
    return kept;
}

} // namespace accountinput
