// The window's pictures, drawn at run time: the six 64 x 64 toolbar pictures,
// the 2130 x 77 banner of 图片框1 and the window icon. All have an alpha
// channel (the transparent parts are the mask).
#pragma once

#include <QIcon>
#include <QImage>

namespace dnt::qt {

inline constexpr int kToolbarPictureSize = 64;
inline constexpr int kToolbarPictureCount = 6;
inline constexpr int kBannerWidth = 2130, kBannerHeight = 77;

// 0 exit, 1 about, 2 (unused by any item) settings, 3 folder, 4 save as, 5 save.
QImage toolbarPicture(int index);
QImage bannerPicture();
QIcon makeWindowIcon();

}  // namespace dnt::qt
