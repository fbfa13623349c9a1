#pragma once

#include <cstdint>
#include <string>

#include "ui/blocks/CBlockWindow.h"
#include "ui/drawing/COstrelDC.h"

class QPainter;

// A text block of the record view (name, date, place): one line of text scaled to fill the
// block less its margin.
class CTextWindow : public CBlockWindow {
 public:
  // Margin 2, white background, black text, empty text, "Arial" 12, ratio 1.0; no window yet.
  CTextWindow();
  ~CTextWindow() override;

  // The block's text; its length is 0 when the block is empty.
  const std::u16string& Text() const { return text_; }
  // Keeps a copy of `text`, measures it, fills the back buffer with the background and draws
  // the text again.
  void SetText(std::u16string text);
  // Face and size (points) of the text's font.
  const std::u16string& FontFace() const { return fontFace_; }
  int FontSize() const { return fontSize_; }
  // Font of the text: face, size in points, bold, italic, and whether the face comes from the
  // program's own symbol fonts.
  void SetFont(std::u16string_view face, int size, bool bold, bool italic, bool isPrivate);
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  bool PrivateFace() const { return privateFace_; }
  // Layout mode of the text: the margin round the text, pixels.
  int Mode() const { return margin_; }
  int Margin() const { return margin_; }
  void SetMargin(int pixels) { margin_ = pixels; }
  // Background, 0x00BBGGRR.
  uint32_t Background() const { return background_; }
  void SetBackground(uint32_t colorref) { background_ = colorref; }
  // Text colour, 0x00RRGGBB; always drawn opaque.
  uint32_t TextColour() const { return textColour_; }
  void SetTextColour(uint8_t red, uint8_t green, uint8_t blue);

  // Natural size of the text with its margins, pixels (0 × 0 without text).
  int NaturalWidth() const { return naturalWidth_; }
  int NaturalHeight() const { return naturalHeight_; }
  // Measures the text: natural width int(measured width) + 2 margins, natural height
  // 2 margins + int(measured height). Nothing before drawing is ready.
  void MeasureNatural();

  // Draws the text fitted into `width` × `height` pixels (-1: the client size) with its top-left
  // at the margin, whole within the margins at the size it is drawn at. Nothing without text,
  // before drawing is ready, or when the block is no larger than twice the margin.
  void DrawTo(QPainter& painter, int width, int height);
  // DrawTo with the print flag set.
  void PrintTo(QPainter& painter, int width, int height);

  // The font size that fits a text measured `measuredWidth` × `measuredHeight` (pixels at
  // `size` points) into `availableWidth` × `availableHeight` pixels: size × the smaller ratio,
  // or `size` itself when either measurement equals its available side exactly.
  static double FitFontSize(double size, double measuredWidth, double measuredHeight,
                            double availableWidth, double availableHeight);

  // The ratio the text layout set (measured width over height); 1.0 until then.
  float AspectRatio() const override { return aspectRatio_; }
  void SetAspectRatio(float ratio) { aspectRatio_ = ratio; }

  COstrelDC& BackBuffer() { return backBuffer_; }

 protected:
  COstrelDC& Surface() override { return backBuffer_; }
  // New size: the sizing frame, a new back buffer filled with the background, the text.
  void OnSize(int width, int height) override;

 private:
  // Fills the back buffer with the background and draws the text into it.
  void Render();

  int margin_ = 2;
  COstrelDC backBuffer_;
  uint32_t background_ = 0xFFFFFF;
  uint32_t textColour_ = 0x000000;
  std::u16string text_;
  std::u16string fontFace_ = u"Arial";
  int fontSize_ = 12;
  bool bold_ = false;
  bool italic_ = false;
  bool privateFace_ = false;
  int naturalWidth_ = 0;
  int naturalHeight_ = 0;
  float aspectRatio_ = 1.0f;
};
