/*
 * Defines the class record that Cursor declares, with LObject as base.
 */
#include "graphics/Cursor.h"

DEFINE_CLASS_RECORD(Cursor, LObject)
