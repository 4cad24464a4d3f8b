/*
 * Makes a transport ready for one source: the route is set first and stays set even when the open
 * then fails.
 */
#include "data_source.h"

#include "image_file.h"
#include "link_transport.h"

namespace kt43x {

int open_data_source(LinkTransport& transport, const DataSource& source, std::string* why) {
    transport.route_to(source.kind);
    switch (source.kind) {
        case DataSource::Kind::SerialPort: return transport.InitComPort(source.path, why) == 1 ? 1 : -1;
        case DataSource::Kind::ImageFile:
            if (source.image) {
                transport.file_image() = *source.image;
                return 1;
            }
            // load_image_file reports success as 0 where InitComPort reports 1, so the two tests
            // differ.
            return load_image_file(source.path, transport.file_image(), why) == 0 ? 1 : -1;
        case DataSource::Kind::BuiltinImage: fill_builtin_image(transport.builtin_image()); return 1;
    }
    return -1;
}

}  // namespace kt43x
