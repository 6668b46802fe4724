<?xml version="1.0" encoding="UTF-8"?>
<!-- The result of a comparison of the database with a ВЕКТОН package as an HTML page: one table
     row per kilometre that differs, in the order of the direction-ways, the database's side (t_) beside
     the package's (v_). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Сравнение БД ТОРВ-6 с БПД ВЕКТОН</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; }
          table { border-collapse: collapse; }
          th, td { border: 1px solid #808080; padding: 2px 6px; }
          th { background: #e0e0e0; }
          td.number { text-align: right; }
        </style>
      </head>
      <body>
        <h1>Сравнение БД ТОРВ-6 с БПД ВЕКТОН</h1>
        <xsl:choose>
          <xsl:when test="/result/kms/napr/km">
            <h2>Нестандартные километры</h2>
            <table>
              <thead>
                <tr>
                  <th rowspan="2">Направление-путь</th>
                  <th rowspan="2">Км</th>
                  <th colspan="3">БД ТОРВ-6</th>
                  <th colspan="3">БПД ВЕКТОН</th>
                  <th rowspan="2">Различие</th>
                </tr>
                <tr>
                  <th>Начало, м</th><th>Конец, м</th><th>Длина, м</th>
                  <th>Начало, м</th><th>Конец, м</th><th>Длина, м</th>
                </tr>
              </thead>
              <tbody>
                <xsl:apply-templates select="/result/kms/napr[km]"/>
              </tbody>
            </table>
          </xsl:when>
          <xsl:otherwise>
            <p>Различий не найдено.</p>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="napr">
    <xsl:apply-templates select="km"/>
  </xsl:template>

  <xsl:template match="km">
    <tr class="finding">
      <td><xsl:value-of select="../@napr"/></td>
      <td class="number"><xsl:value-of select="@km"/></td>
      <td class="number"><xsl:value-of select="@t_start_m"/></td>
      <td class="number"><xsl:value-of select="@t_end_m"/></td>
      <td class="number"><xsl:value-of select="@t_len"/></td>
      <td class="number"><xsl:value-of select="@v_start_m"/></td>
      <td class="number"><xsl:value-of select="@v_end_m"/></td>
      <td class="number"><xsl:value-of select="@v_len"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="string(@t_start_m) = ''">Только в БПД ВЕКТОН</xsl:when>
          <xsl:when test="string(@v_start_m) = ''">Только в БД ТОРВ-6</xsl:when>
          <xsl:otherwise>Различаются</xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
