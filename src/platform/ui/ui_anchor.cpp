// Anchor of the widget kit library.
