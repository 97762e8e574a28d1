// The picture codec: the image-buffer layout byte for byte, round trips at widths around the
// byte boundaries, the refusals, and the nearest default colour.

#include "tools/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

// 9 x 2: one pixel of each plane, a white one, and a ninth column in a byte of its own.
Picture SmallPicture() {
  Picture picture(9, 2);
  const std::vector<std::uint8_t> top = {1, 2, 4, 8, 15, 0, 0, 0, 9};
  for (int x = 0; x < 9; ++x) picture.At(x, 0) = top[static_cast<std::size_t>(x)];
  picture.At(8, 1) = 6;
  return picture;
}

const std::vector<std::uint8_t> kSmallPictureBytes = {
    9,    0,    2,    0,                             // width, height
    0x88, 0x80, 0x48, 0x00, 0x28, 0x00, 0x18, 0x80,  // row 0: planes 0, 1, 2, 3
    0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00, 0x00,  // row 1
};

TEST(ImageBuffer, LaysOutRowsAsFourPlanesLeftmostPixelInTheHighBit) {
  EXPECT_EQ(ImageBufferBytes(SmallPicture()), kSmallPictureBytes);
  EXPECT_EQ(PictureFromImageBuffer(kSmallPictureBytes), SmallPicture());
}

TEST(ImageBuffer, RoundTripsEveryAttributeAtWidthsAroundByteEdges) {
  for (int width : {1, 7, 8, 9, 17, 639, 640}) {
    for (int height : {1, 3}) {
      Picture picture(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
          picture.At(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
      }
      const std::vector<std::uint8_t> bytes = ImageBufferBytes(picture);
      ASSERT_EQ(bytes.size(), 4u + 4u * static_cast<unsigned>((width + 7) / 8 * height));
      EXPECT_EQ(PictureFromImageBuffer(bytes), picture) << width << " x " << height;
    }
  }
}

TEST(ImageBuffer, IgnoresBytesPastThePictureAndBitsPastTheRightEdge) {
  std::vector<std::uint8_t> bytes = kSmallPictureBytes;
  bytes[5] |= 0x7F;  // row 0, plane 0: the seven bits right of column 8
  bytes.push_back(0xAA);
  EXPECT_EQ(PictureFromImageBuffer(bytes), SmallPicture());
}

TEST(ImageBuffer, RefusesWhatNoScreenCanHold) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  std::vector<std::uint8_t> short_by_one = kSmallPictureBytes;
  short_by_one.pop_back();
  const Case cases[] = {
      {{9, 0, 2}, "too short to hold its width and height"},
      {{0, 0, 2, 0}, "has no pixels"},
      {{9, 0, 0, 0}, "has no pixels"},
      {{0x81, 0x02, 1, 0}, "641 x 1 pixels is larger than the screen (640 x 350)"},
      {{1, 0, 0x5F, 0x01}, "1 x 351 pixels is larger than the screen"},
      {short_by_one, "needs 20 bytes, there are 19"},
  };
  for (const Case& c : cases) {
    try {
      PictureFromImageBuffer(c.bytes);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const PictureError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(ImageBufferBytes(Picture(641, 1)), PictureError);
  EXPECT_THROW(ImageBufferBytes(Picture(0, 5)), PictureError);
}

TEST(NearestAttribute, TakesTheDefaultColourClosest) {
  for (int attribute = 0; attribute < 16; ++attribute) {
    EXPECT_EQ(NearestAttribute(DefaultColour(attribute)), attribute);
  }
  struct Case {
    console::Rgb colour;
    int attribute;
  };
  for (const Case& c :
       {Case{{250, 250, 250}, 15}, Case{{128, 128, 128}, 7}, Case{{127, 127, 127}, 8},
        Case{{255, 0, 0}, 4}, Case{{0, 0, 255}, 1}, Case{{200, 100, 20}, 6}}) {
    EXPECT_EQ(NearestAttribute(c.colour), c.attribute)
        << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
  }
}

}  // namespace
}  // namespace tools
