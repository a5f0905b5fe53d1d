#pragma once

class QWidget;

namespace state {
class Container;
}

// The pages of the main window by index (0 dashboard ... 14 card payments). Each page is made
// on its first visit and reads what it needs from the cells of `container`.
class PageFactory
{
public:
    static constexpr int kPageCount = 15;

    // Null outside 0..kPageCount-1.
    static QWidget *create(int index, state::Container &container, QWidget *parent = nullptr);
};
