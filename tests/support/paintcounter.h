#pragma once

#include <QEvent>
#include <QObject>

namespace testing_support {

// Counts the paint events of the widget it filters: each is one present reaching the
// window's backing store.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace testing_support
