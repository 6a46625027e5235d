#pragma once
// The unqualified name of a type, for log lines.
#include <string>
#include <typeinfo>

// "DataManager" for DataManager, "Foo" for ns::Foo.
std::string SimpleTypeName(const std::type_info& type);
