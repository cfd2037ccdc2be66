/*
 * Maps each catalogue row's RegisterID to its Class text, group rows included under their node
 * ids.
 */
#include "app/model/catalogue/register_classes.h"

#include "app/model/catalogue/catalogue_table.h"

namespace tolvane {

RegisterClasses buildRegisterClasses(const CatalogueTable& catalogue) {
  RegisterClasses classes;
  for (const CatalogueRow& row : catalogue.rows()) classes[row.registerId] = std::string(row.className);
  return classes;
}

}  // namespace tolvane
