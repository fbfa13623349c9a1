#include "templates/tables/CFieldSet.h"

int32_t CFieldSet::ReloadTemplates() {
  reportTemplates.clear();
  formTemplates.clear();
  return 0;
}
