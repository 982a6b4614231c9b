#pragma once
// The display back end on an X server (Xlib, with Cairo's Xlib surfaces).
#include <memory>
#include <string>
#include "win/display.h"

// Connects to the X server named as DISPLAY names it (null or empty: the DISPLAY variable);
// null with a message when there is none to connect to.
CADHOST_API std::unique_ptr<CadhostDisplay> cadhostOpenX11Display(const char* name, std::string& error);

// The virtual key an X key symbol stands for (0 for keys that only type text), shared with the
// tests of the key map.
CADHOST_API unsigned cadhostVirtualKeyOfKeysym(unsigned long keysym);
