#pragma once

// Registers the scroll views, carousels, pager, template lists, arrows and tabs for scene files and templates.
void RegisterScrollAidComponentTypes();
