#pragma once

// Registers the delivery folder's component types for templates and scene files ("UI_Loading_Update").
void RegisterDeliveryComponentTypes();
