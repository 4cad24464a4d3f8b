// Gives the lamp and the hyperlink the roles assistive technology expects
// (indicator and link) instead of a plain client area or static text, and the
// picture button its held state (checked), a value label its caption as
// name and its text as value, the month sheet its shown date as value, and
// the round slider a slider's value and steps.
#pragma once

namespace ui {

// Safe to call any number of times.
void InstallAccessibleRoles();

}  // namespace ui
