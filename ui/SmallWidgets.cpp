/*
 * Runs a click's listeners, then tests the script function, so one set by a listener still gets
 * this click.
 */
#include "ui/SmallWidgets.h"

void PointerTrigger::OnPointerClick(engine::PointerEventData&) {
  OnClick.Invoke();
  if (ScriptOnClick) ScriptOnClick.Call();
}
