/*
 * Creates the process-wide link on the first call to instance().
 */
#include "link.h"

namespace kt43x {

Link& Link::instance() {
    static Link link;
    return link;
}

}  // namespace kt43x
