#pragma once
// Names across scripts, with what the program must make of each: the Windows-1252
// stand-in a record field gets, the upper-case family name, and a fragment that a
// case-insensitive find must find the family name by.
#include <string>
#include <vector>

namespace norv {

struct ScriptName {
  const char* script;
  std::string given, family;
  bool fitsWindows1252;  // the family name
  std::string givenStandIn, familyStandIn;  // UTF-8 of the stand-in bytes
  std::string familyUpper;
  std::string fragment;  // finds the family name whatever the case
};

inline const std::vector<ScriptName>& ScriptNames() {
  static const std::vector<ScriptName> names = {
      {"Polish", "Łukasz", "Wałęsa", false, "Lukasz", "Walesa", "WAŁĘSA", "wał"},
      {"Czech", "Antonín", "Dvořák", false, "Antonín", "Dvorak", "DVOŘÁK", "OŘÁ"},
      {"Hungarian", "Pál", "Erdős", false, "Pál", "Erdos", "ERDŐS", "dŐs"},
      {"Turkish", "Şükrü", "Işıkoğlu", false, "Sukru", "Isikoglu", "IŞIKOĞLU", "OĞLU"},
      {"Romanian", "Ștefan", "Țiriac", false, "Stefan", "Tiriac", "ȚIRIAC", "ți"},
      {"Greek", "Γιώργος", "Παπαδόπουλος", false, "Giorgos", "Papadopoulos", "ΠΑΠΑΔΌΠΟΥΛΟΣ",
       "ΠΟΥΛΟΣ"},
      {"Cyrillic", "Александр", "Пушкин", false, "Aleksandr", "Pushkin", "ПУШКИН", "пуш"},
      {"Hebrew", "שרה", "כהן", false, "srh", "khn", "כהן", "כה"},
      {"Arabic", "محمد", "حداد", false, "mhmd", "hdad", "حداد", "داد"},
      {"Chinese", "泽东", "毛", false, "ze dong", "mao", "毛", "毛"},
      {"Vietnamese", "Thị Minh Khai", "Nguyễn", false, "Thi Minh Khai", "Nguyen", "NGUYỄN",
       "YỄN"},
      {"Emoji", "Tree", "Baum🌳", false, "Tree", "Baum?", "BAUM🌳", "🌳"},
      {"German", "Jürgen", "Müller", true, "Jürgen", "Müller", "MÜLLER", "MÜL"},
  };
  return names;
}

}  // namespace norv
