/*
 * Names an unwired reference by matching its address against the component's reflected fields,
 * then hands the engine the label and object path.
 */
#include "engine/guards.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace prowl {

void report_unwired(const component& self, const void* field) {
  const type_info* t = self.type();
  // Stays ? without a type or a matching address, so the report still goes out.
  std::string name = "?";
  if (t)
    for (const field_info& f : t->fields)
      if (f.address && f.address(self) == field) name = f.name;
  self.eng().report_unwired((t ? t->name : std::string("?")) + "." + name, self.object().path());
}

}  // namespace prowl
