/*
 * Asks for image files, turns them into missions in the order chosen, and checks whether a total
 * is one that can be compared. The count is checked apart from the reading, so a caller can add
 * the missions it already has and refuse before a file is opened.
 */
#include "compared_image_files.h"

#include "mission/comparison.h"
#include "pages/common/prompter.h"

std::vector<QString> askImageFilesToCompare() {
    ui::FileRequest request;
    request.title = "Compare Image Files";
    request.filters = {{"Memory image files *.img", "*.img"}, {"All Files *.*", "*.*"}};
    return ui::prompter().openFileNames(request);
}

// All or nothing: the first file that fails ends the loop and the missions read so far are
// dropped. why is written without a check, so it must not be null; on success it is left alone.
std::optional<std::vector<kt43x::Mission>> missionsOfImageFiles(const std::vector<QString>& paths,
                                                                std::string* why) {
    std::vector<kt43x::Mission> missions;
    for (const QString& path : paths) {
        std::string failure;
        auto m = kt43x::comparison::mission_of_image_file(path.toStdString(), &failure);
        if (!m) {
            *why = "Cannot use " + path.toStdString() + ": " + failure;
            return std::nullopt;
        }
        missions.push_back(std::move(*m));
    }
    return missions;
}

// Both limits are included: 12 passes, while 13 gives "Compare 2 to 12 missions and image files;
// 13 chosen."
std::optional<std::string> comparedCountRefusal(int missions) {
    using namespace kt43x::comparison;
    if (missions >= kFewestMissions && missions <= kMostMissions) return std::nullopt;
    return "Compare " + std::to_string(kFewestMissions) + " to " + std::to_string(kMostMissions) +
           " missions and image files; " + std::to_string(missions) + " chosen.";
}
