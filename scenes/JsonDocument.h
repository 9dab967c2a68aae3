// Parsing a scene file's text into a JSON document that keeps the file's order of keys. Only the
// scene reader and the tests of the format include this (the JSON library is slow to compile).
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// The same document as `nlohmann::ordered_json::parse(text)` (a repeated key keeps its first place
/// and its last value), made without the deep copies that growing an ordered object costs there:
/// each object is made once its members are known. On a syntax error, `error` holds the library's
/// message and the result is null.
nlohmann::ordered_json ParseJsonDocument(std::string_view text, std::string& error);
