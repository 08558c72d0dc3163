/*
 * Gives Object its class name and by-name selector calls. className demangles the dynamic type and
 * strips namespaces; respondsToSelector and performSelector ask the table that the virtual
 * selectors() returns, and a class with no table answers no selector.
 */
#include "fnd/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "fnd/selector_table.h"

namespace fnd {

std::string demangledClassName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the mangled name is kept and then trimmed the same way.
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    // Drop template arguments' effect on the search, then the namespaces.
    std::size_t depth = 0, cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>' && depth) --depth;
        // Only a "::" outside angle brackets moves the cut, so "fnd::Box<std::string>" cuts after
        // "fnd::" and yields "Box<std::string>".
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

std::string Object::className() const { return demangledClassName(typeid(*this)); }

bool Object::respondsToSelector(const std::string& name) const {
    const SelectorTable* table = selectors();
    return table && table->responds(name);
}

bool Object::performSelector(const std::string& name, const std::any& argument) {
    const SelectorTable* table = selectors();
    if (!table) return false;
    const SelectorTable::Method* method = table->find(name);
    // False both when the name is unknown and when the found method itself reports failure.
    return method && (*method)(*this, argument);
}

}  // namespace fnd
