#pragma once
// The end panel's collected characters: however many a run brings home (up
// to the whole roster), all of them show. The active portraits are laid out
// centred in rows: one row of large portraits while few, up to two rows of
// ten smaller ones when many.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace content {

class PortraitGrid : public engine::Component {
  public:
    // The grid's area; the portraits keep inside it.
    glm::vec2 area{900, 240};
    float largest = 132;  // a portrait's side while one row of six fits
    float spacing = 10;
    int columnsAtMost = 10;

    struct Cell {
        glm::vec2 position;  // centre, from the area's centre
        float side;
    };
    // Where the i-th of `count` portraits goes.
    Cell CellOf(int i, int count) const;

  protected:
    // After the frame's updates have shown the run's portraits.
    void LateUpdate() override;

  private:
    int laidOut_ = -1;
};

}  // namespace content
