/*
 * Fetches setting texts through the base class and converts them with the translator's number
 * readers; GetNumber's default is itself text to be converted.
 */
#include "translator/profilefile.h"


int ProfileFile::GetInt(const char* section, const char* key, int def) const {
  const std::string* v = Find(section, key);
  if (!v) return def;
  return ReadInteger(v->c_str(), v->c_str() + v->size(), nullptr);
}

double ProfileFile::GetNumber(const char* section, const char* key, const char* def) const {
  std::string s = GetString(section, key, def);
  return ReadDecimal(s.c_str(), s.c_str() + s.size(), nullptr);
}
