#pragma once

#include "ui/ButtonShake.h"

// The shop button's shake; its look at rest stays as it is.
class NotificationShopUI : public ButtonShake {};
