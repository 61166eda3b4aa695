/*
 * Defines SkinMan's class record over LObject; nothing else lives here.
 */
#include "ui/SkinMan.h"

DEFINE_CLASS_RECORD(SkinMan, LObject)
