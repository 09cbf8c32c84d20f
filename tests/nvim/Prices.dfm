object Form1: TForm1
  Caption = 'Prices'
  object Total: TQUNCurrEdit
    Colour = clRed
    Align = alTop
    Value = 1995
  end
end
