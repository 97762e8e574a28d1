#pragma once
// How the study's pages (HTML and text) show a command's JSON member: its label from the key
// ("friction_loss_m" -> "friction loss") and its value in the unit the key's suffix names,
// from one table of suffixes.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace output {

// The key without its unit suffix, with blanks for "_".
std::string StudyLabel(const std::string& key);
// The value as text with its unit ("0.1900 m", "$1,234,567", "yes"); "-" for null.
std::string StudyValue(const std::string& key, const nlohmann::ordered_json& value);

// A member of a JSON object, or null when the object has none.
const nlohmann::ordered_json& StudyMember(const nlohmann::ordered_json& object, const char* key);
// A JSON value as plain text: a string as it is, null as nothing, any other value as JSON.
std::string StudyPlainText(const nlohmann::ordered_json& value);

// A design check's result as both pages show it: "passes", "fails", or "not known" when its
// `ok` is null (a figure the check needs could not be worked out).
std::string StudyCheckResult(const nlohmann::ordered_json& check);

// The study's summary, label and value, as both pages show it.
std::vector<std::pair<std::string, std::string>> StudySummaryRows(
    const nlohmann::ordered_json& study);

// An argument as a POSIX shell reads it back: quoted unless it is plain.
std::string ShellQuoted(const std::string& text);

}  // namespace output
