// The display both value types (pyobject, sym) share: Octave shows them as
// text their Python side makes, a text of one line after "name = ", one of
// several lines as a block under "name =". A MEX function sees an array of
// unknown class whose data reads as zeros.
//
// The base is octave_base_value, not octave_base_dld_value: that one holds
// the loadable file from each value and, as each value goes, queues the file
// on a list Octave empties only while its prompt waits for a key, which in a
// script or a loop is never (32 bytes a value). The adapter holds the file
// once for the session instead (adapter.cpp).
#pragma once

#include <octave/ov-base.h>

#include <string>
#include <vector>

class shown_value : public octave_base_value {
public:
  bool print_as_scalar() const override;
  void print(std::ostream &os, bool pr_as_read_syntax = false) override;
  void print_raw(std::ostream &os, bool pr_as_read_syntax = false) const override;
  bool print_name_tag(std::ostream &os, const std::string &name) const override;
  // As Octave's own, with the text asked of Python once, not for the tag and
  // again for the value.
  void print_with_name(std::ostream &os, const std::string &name,
                       bool print_padding = true) override;
  void short_disp(std::ostream &os) const override;

  // Without data of its own a MEX function that reads it would bring Octave
  // down; it gets zeros.
  const void *mex_get_data() const override;
  bool isreal() const override { return true; }

protected:
  // What a display shows of the value; throws kuloct::HostError.
  virtual std::string shown() const = 0;
  // The name a display gives the value called name.
  virtual std::string shownName(const std::string &name) const { return name; }
  // How far a block's lines stand in from the name.
  virtual const char *blockMargin() const { return ""; }
  // What short_disp shows when the text cannot be had.
  virtual const char *placeholder() const = 0;

private:
  bool printNameTag(std::ostream &os, const std::string &tag, bool scalar) const;
  void printLines(std::ostream &os, const std::string &text) const;

  mutable std::vector<double> mexData_;
};
