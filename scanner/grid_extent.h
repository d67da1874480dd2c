// Which pairs xybinner's grid would count: the grid's upper limits, with or without its classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scanner {

class GridExtent {
public:
    // The upper limits as the grid's edges: a pair is counted when 0 <= X < xmax and 0 <= Y < ymax.
    static GridExtent edges(float xmax, float ymax);
    // The grid that xybinner makes of the four answers: as many classes of dx and dy as
    // xmax/dx and ymax/dy give, rounded as xybinner rounds them. Empty, with the reason, for
    // answers that xybinner refuses.
    static std::optional<GridExtent> classes(float xmax, float ymax, float dx, float dy, std::string& refused);

    // The pair lies in a cell of the grid (the class bounds compared exactly, as xybinner does).
    bool counts(float x, float y) const;

    bool has_classes() const { return has_classes_; }
    std::int32_t nx() const { return nx_; }
    std::int32_t ny() const { return ny_; }
    float dx() const { return dx_; }
    float dy() const { return dy_; }
    // Where the grid ends: nx times dx, ny times dy.
    double x_end() const { return static_cast<double>(nx_) * dx_; }
    double y_end() const { return static_cast<double>(ny_) * dy_; }

private:
    GridExtent(float dx, float dy, std::int32_t nx, std::int32_t ny, bool has_classes)
        : dx_(dx), dy_(dy), nx_(nx), ny_(ny), has_classes_(has_classes) {}
    float dx_, dy_;
    std::int32_t nx_, ny_;
    bool has_classes_;
};

}  // namespace scanner
