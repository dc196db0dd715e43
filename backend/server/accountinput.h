#pragma once

#include <optional>
#include <string>

// What the auth service takes as an account's e-mail and name. A look-alike of a colleague's
// address (a zero-width or full-width letter, a Cyrillic "а" among Latin ones) would be listed
// beside the real one and could be granted its access by mistake, so such text is refused or
// folded to the one form it stands for.
namespace accountinput {

constexpr size_t kMaxEmailBytes = 254;
constexpr size_t kMaxNameCharacters = 100;

// The e-mail as it is kept: NFKC-normalised, trimmed, lower case. Nothing when it is not UTF-8,
// is longer than kMaxEmailBytes, does not have the shape local@domain.tld, holds a control,
// format or invisible character, a line or paragraph separator, a combining mark the normal
// form leaves on its own, or letters of two scripts.
std::optional<std::string> email(const std::string& typed);

// Whether a sign-up's name may be kept: UTF-8, at most kMaxNameCharacters, none of the
// characters an e-mail may not hold (once in its normal form), letters of one script.
bool nameAllowed(const std::string& name);

// The position (from 1, in characters of its normal form) of the first character of the text
// that is no common letter: what email() and nameAllowed() refuse whatever the rest.
std::optional<size_t> uncommonCharacter(const std::string& typed);

// What a kept e-mail reads as (its confusable skeleton), taken with the accents removed: two
// addresses that a person cannot tell apart ("clínica", "clinica", "clınica") have the same
// one, and an account's address may not read as another's.
std::string skeleton(const std::string& email);

} // namespace accountinput
