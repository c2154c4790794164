#pragma once
// Forward declarations of the property system's types, so that headers which
// only pass them around need not include their definitions.

namespace orvel::properties {
class Properties;
class Property;
class PropertyHolder;
class PropertyManager;
class PropertyManagerEvents;
class PropertyValueSelecter;
class PropertyValueUpdaterBase;
class PropertyView;
class PropertyViewHolder;
class PropertyWndStyleHolder;
struct PropertyWndStyle;
} // namespace orvel::properties

namespace orvel::kiln {
class KilnPropertyManager;
class KilnVisualHoldersManager;
class PropertyManagerSelecter;
class PropertyWnd;
class PropertyWndCallback;
class PropertyWndInfoHolder;
class RectanglePropertyHolderBase;
} // namespace orvel::kiln
