/*
 * Decides, without any window, which colour a link's state gets, where a control lies once sized
 * to its text, and what a failed open says. The functions keep no state; ColourFor picks a name
 * and ToRgb turns it into channel values.
 */
#include "hyperlink_rules.h"

namespace hyperlink {

// Hover beats focus, and focus beats visited. With the default options, 21, the hover bit is
// clear, so a focused link under the mouse gets Focus; 23 gives Hover.
Colour ColourFor(int options, bool over, bool focused, bool visited) {
    if (over && (options & kHoverColour)) return Colour::Hover;
    if ((options & kNoFocusColour) || !focused) return visited ? Colour::Visited : Colour::Link;
    return Colour::Focus;
}

Rgb ToRgb(Colour colour) {
    switch (colour) {
        case Colour::Visited: return {128, 0, 128};
        case Colour::Focus: return {0, 128, 128};
        case Colour::Hover: return {255, 0, 0};
        // Link leaves the switch for the last return, which also covers a value outside the enum.
        case Colour::Link: break;
    }
    return {0, 0, 255};
}

Rect FitToText(Rect control, int textWidth, int textHeight, HAlign align, bool verticalCentre) {
    Rect fitted{control.x, control.y, textWidth, textHeight};
    if (verticalCentre) fitted.y = control.y + (control.height - textHeight) / 2;
    // With x 10, width 100 and a text 40 wide, right gives 70 and centre 40, while left keeps 10.
    if (align == HAlign::Right) fitted.x = control.x + control.width - textWidth;
    if (align == HAlign::Centre) fitted.x = control.x + (control.width - textWidth) / 2;
    return fitted;
}

std::string OpenErrorMessage(int error) {
    std::string text;
    switch (error) {
        case 0: text = "The operating system is out\nof memory or resources."; break;
        case 2: text = "The specified file was not found."; break;
        case 3: text = "The specified path was not found."; break;
        case 5: text = "The operating system denied\naccess to the specified file."; break;
        case 8: text = "There was not enough memory to complete the operation."; break;
        case 11: text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
        case 26: text = "A sharing violation occurred. "; break;
        case 27: text = "The filename association is\nincomplete or invalid."; break;
        case 28: text = "The DDE transaction could not\nbe completed because the request timed out."; break;
        case 29: text = "The DDE transaction failed."; break;
        case 30:
            text =
                "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                "processed.";
            break;
        case 31: text = "There is no application associated\nwith the given filename extension."; break;
        case 32: text = "The specified dynamic-link library was not found."; break;
        // The number stays readable for codes without a text: 7 gives "Unknown Error (7)
        // occurred."
        default: text = "Unknown Error (" + std::to_string(error) + ") occurred."; break;
    }
    return "Can't open link:\n\n" + text;
}

}  // namespace hyperlink
