/*
 * Defines IMEPane's class record over LObject; its methods are inline.
 */
#include "ui/IMEPane.h"

DEFINE_CLASS_RECORD(IMEPane, LObject)
