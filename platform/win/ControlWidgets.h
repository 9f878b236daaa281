// Layer-private: Qt widgets the layer draws itself (the bitmap button).
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <string>

namespace platform::win {

// A button showing registry bitmaps for up, down and disabled. Without bitmaps it
// draws its caption in a plain frame, so a missing bitmap is visible.
class BitmapButtonWidget : public QAbstractButton {
public:
    explicit BitmapButtonWidget(QWidget* parent);
    // Empty names keep no bitmap for that face. Returns false when a named bitmap
    // is unknown.
    bool SetBitmaps(const std::string& up, const std::string& down, const std::string& disabled);
    const std::string& Name(char face) const;
    QSize BitmapSize() const { return m_up.isNull() ? QSize() : m_up.size() / m_up.devicePixelRatio(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_names[3]; // U, D, X
    QPixmap m_up, m_down, m_disabled;
};

} // namespace platform::win
