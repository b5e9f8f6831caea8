#pragma once
// A database file that reads but is damaged (empty, not text, cut short) leaves the console
// without the rows it needs and says nothing: every command "IS NOT RECOGNIZED", no error text
// is found. These checks name each such file: it yields no usable row, or it lacks a line its
// reader looks for. Start-up warns of them in yellow; orvalet-dbcheck reports them with the rest.

#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Databases;

// What is wrong with one database file (a name of dbfiles::), read from `content` into `db`;
// empty when nothing is. The texts do not name the file.
std::vector<std::string> databaseDamage(std::string_view file, std::string_view content,
                                        const Databases& db);

} // namespace orv
