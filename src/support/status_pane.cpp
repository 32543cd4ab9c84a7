/*
 * Hands the clearing to whatever presenter GetPresenter returns; no state is kept here.
 */
#include "support/status_pane.h"

#include "platform/presenter.h"

void ClearStatusText()
{
    GetPresenter().SetStatusText("");
}
