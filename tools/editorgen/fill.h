#pragma once
// Fills a template: every @NAME@ in it is replaced by the value given for NAME.

#include <map>
#include <string>

// False, with the name in `missing`, when the template names a value not given.
bool filltemplate(const std::string& text, const std::map<std::string, std::string>& values,
                  std::string* out, std::string* missing);

// Escapes for the files the values go into.
std::string jsonescaped(const std::string& text);
std::string xmlescaped(const std::string& text);
