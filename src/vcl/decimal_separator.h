#pragma once

// The decimal separator of the user's locale, for numbers shown and typed on screen; "." where
// the locale's separator is not one plain character.
char userDecimalSeparator();
